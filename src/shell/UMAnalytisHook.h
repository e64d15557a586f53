#pragma once

namespace tvk {

// The usage-analytics start: the client gets the application's version and starts with the service key.
// Nothing else is reported; the screens install no page hooks.
class UMAnalytisHook {
  public:
    // Once per launch, from the launch work.
    static void startUMAnalytis();
};

}  // namespace tvk
