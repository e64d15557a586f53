#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class Responder;

// Interface files as code: a builder registered under a name (mostly its class's) makes the top-level
// views, their subviews, tags, outlets and actions; the owner, when given, is the object whose outlets
// the builder sets. Loading runs awakeFromNib on every view the builder made, after the builder is
// done; builders do not call it themselves.
class Nib {
  public:
    using Builder = std::function<std::vector<std::shared_ptr<View>>(Responder* owner)>;

    static void registerNib(const std::string& name, Builder builder);
    static bool contains(const std::string& name);
    // The top-level views; none when nothing is registered under the name.
    static std::vector<std::shared_ptr<View>> instantiate(const std::string& name,
                                                          Responder* owner = nullptr);

    // The first top-level view of type T from the file of that name.
    template <class T>
    static std::shared_ptr<T> loadView(const std::string& name, Responder* owner = nullptr) {
        for (auto& v : instantiate(name, owner)) {
            if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
        }
        return nullptr;
    }
    // The last top-level view of the file, whatever its type.
    static std::shared_ptr<View> loadLastView(const std::string& name, Responder* owner = nullptr);
};

}  // namespace ui
