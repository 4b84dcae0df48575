#pragma once
// The notice banner: a card at the top of the screen, over every scene, that tells the player
// what the services posted about their progress (part of it could not be read and where the
// copy is kept; it cannot be saved). Each notice shows once, until OK is pressed or
// c_show_seconds of real time have passed; the next one follows.

#include <deque>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Engine;
namespace ui {
class Text;
}
}  // namespace bl

class NoticeBanner : public bl::Component {
public:
    static constexpr double c_show_seconds = 12;
    static constexpr std::size_t c_line_length = 40;
    static constexpr std::size_t c_max_lines = 4;

    // The banner of the process: made (kept across scene loads) on the first call.
    static NoticeBanner& Ensure(bl::Engine& engine);
    // `text` cut into lines of at most `length` characters at spaces (a longer word is split).
    static std::vector<std::string> Wrap(const std::string& text, std::size_t length);

    // The notice on screen; empty when none.
    const std::string& Showing() const { return _showing; }
    void Dismiss();

    std::vector<bl::Handle<bl::ui::Text>> _lines;
    bl::Handle<bl::GameObject> _card;

protected:
    void Update() override;

private:
    void Show(const std::string& text);

    std::deque<std::string> _queue;
    std::string _showing;
    double _shownAt = 0;
};
