#include "platform/ui/Nib.h"

#include <map>

namespace ui {
namespace {

// Builders register once per run (at start-up or on first use); tests keep them.
std::map<std::string, Nib::Builder>& builders() {
    static std::map<std::string, Nib::Builder> map;
    return map;
}

void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
    out.push_back(view);
    for (auto& child : view->subviews()) collect(child, out);
}

}  // namespace

void Nib::registerNib(const std::string& name, Builder builder) { builders()[name] = std::move(builder); }

bool Nib::contains(const std::string& name) { return builders().count(name) > 0; }

std::vector<std::shared_ptr<View>> Nib::instantiate(const std::string& name, Responder* owner) {
    auto it = builders().find(name);
    if (it == builders().end() || !it->second) return {};
    auto top = it->second(owner);
    // Every object of the file is made and connected before any of them wakes.
    std::vector<std::shared_ptr<View>> all;
    for (auto& v : top) {
        if (v) collect(v, all);
    }
    for (auto& v : all) v->awakeFromNib();
    std::erase(top, nullptr);
    return top;
}

std::shared_ptr<View> Nib::loadLastView(const std::string& name, Responder* owner) {
    auto top = instantiate(name, owner);
    return top.empty() ? nullptr : top.back();
}

}  // namespace ui
