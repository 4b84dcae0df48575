// bloblands: the game in a window, or headless for tests and simulations.

#include "app/Application.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (!parsed.options) {
        return parsed.exitCode;
    }
#ifdef __EMSCRIPTEN__
    // The page's frames go on after main() has returned: the game lives on the heap.
    auto* application = new app::Application(std::move(*parsed.options));
    return application->Run();
#else
    app::Application application(std::move(*parsed.options));
    return application.Run();
#endif
}
