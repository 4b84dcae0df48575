// bloblands: the game in a window, or headless for tests and simulations.

#include "app/Application.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseOptions(argc, argv);
    if (!parsed.options) {
        return parsed.exitCode;
    }
    app::Application application(std::move(*parsed.options));
    return application.Run();
}
