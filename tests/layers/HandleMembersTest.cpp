// Game code keeps scene objects and components across frames through handles: a raw pointer
// member to one in a game header fails here with its file and line, unless the list below
// says why it may stay. Scene types are GameObject, Transform, every class that derives from
// Component (the engine's and the game's) and the interfaces those classes implement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One finding of ReadHeader. The file and the name together are the key that is looked up in the
// list of exceptions; the line serves the failure message and is the one where the declaration's
// `;` or opening `{` stands, so a declaration spread over several lines is reported at its end.
struct PointerMember {
    std::string file;  // from the source root
    int line;
    std::string name;
    std::string pointee;  // the pointed-at class, without its namespace
};

// Members that may stay raw pointers, each with its reason.
struct Allowed {
    // Compared as a whole with the header's path from the source root, so it is written with
    // forward slashes and without a leading folder such as "./".
    const char* file;
    const char* name;
    const char* why;
};
// The list is held to the code in both directions: an entry excuses a member with the same file
// and name, and an entry that matches no such member fails the test as well. Renaming, moving or
// removing a listed member therefore means changing its entry too. The class around the member is
// no part of the match, so one entry covers that name throughout its header.
constexpr Allowed c_allowed[] = {
    {"battle/AiController.h", "_controller", "an agent is owned by the controller it points at"},
    {"battle/GameManager.h", "Nodes",
     "the stage's nodes, built with the stage and ended with its scene, as the manager is; read "
     "by the player bot"},
    {"battle/MapGenerator.h", "_nodes", "the same nodes, kept by the generator beside the manager"},
    {"battle/Unit.h", "_skinSprite", "a part of the unit's own template tree (a pooled unit)"},
    {"battle/Unit.h", "_markSprite", "a part of the unit's own template tree (a pooled unit)"},
    {"battle/Unit.h", "_animator", "a part of the unit's own template tree (a pooled unit)"},
    {"battle/PoolUnits.h", "_units", "the pool's own units, children of its object"},
    {"skins/SkinUnlocker.h", "_analyticSkinTrack",
     "a component of its own object, which lives exactly as long as the holder"},
    {"economy/UpgradeButton.h", "button", "what the builder returns, used while building"},
    {"economy/UpgradeButton.h", "value", "what the builder returns, used while building"},
    {"economy/UpgradeButton.h", "price", "what the builder returns, used while building"},
    {"economy/UpgradeButton.h", "background", "what the builder returns, used while building"},
    {"economy/UpgradeButton.h", "icon", "what the builder returns, used while building"},
    {"economy/UpgradeButton.h", "noVideo", "what the builder returns, used while building"},
    {"ads/AdsWork.h", "_adAdapter",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/AdsWork.h", "_adInterstitial",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/AdsWork.h", "_adRewarded",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/AdsWork.h", "_adAnalytic",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/AdInterfaces.h", "_analytic",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/direct/AppLovinFullScreenAd.h", "_analytic",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/direct/AppLovinAdapter.h", "_interstitialAd",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/direct/AppLovinAdapter.h", "_rewardAd",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/direct/AppLovinAdapter.h", "_bannerAd",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/publisher/TarnwellSDKAdapter.h", "_interAd",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/publisher/TarnwellSDKAdapter.h", "_rewardedAd",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/publisher/TarnwellSDKAdapter.h", "_bannerAd",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/publisher/AdsManager.h", "Terms",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"ads/publisher/AdsManager.h", "AppLovin",
     "a part of the ad façade's own persistent object, made with it for the whole run"},
    {"battle/Unit.h", "_rig",
     "a component of its own object, which lives exactly as long as the holder (a pooled unit)"},
    {"battle/PlayerBot.h", "Manager", "wired by the scene beside the manager it plays"},
    {"battle/PlayerBot.h", "From", "a move's nodes, used within the frame it is chosen"},
    {"battle/PlayerBot.h", "Target", "a move's node, used within the frame it is chosen"},
};

// One pass from left to right, in which the opener met first decides: `//` inside a string goes
// with the string, and a quote inside a comment goes with the comment. The text keeps its length,
// and the loop then walks over the spaces it has just written, which open nothing.
std::string Strip(const std::string& text) {
    // Comments, string and character literals and preprocessor lines become spaces; newlines
    // stay, so positions keep their line numbers.
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The end may lie past the text, as it does for a literal that is not closed; the second
        // bound in the loop cuts it off.
        auto blank = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to && k < out.size(); ++k) {
                if (out[k] != '\n') {
                    out[k] = ' ';
                }
            }
        };
        // Near the end of the text `compare` sees fewer than two characters and finds them
        // unequal, so the last position needs no check of its own. A `#` counts as a directive at
        // the start of a line.
        if (out.compare(i, 2, "//") == 0 || (out[i] == '#' && (i == 0 || out[i - 1] == '\n'))) {
            std::size_t end = out.find('\n', i);
            blank(i, end == std::string::npos ? out.size() : end);
        } else if (out.compare(i, 2, "/*") == 0) {
            std::size_t end = out.find("*/", i + 2);
            blank(i, end == std::string::npos ? out.size() : end + 2);
        } else if (out[i] == '"' || out[i] == '\'') {
            char quote = out[i];
            std::size_t k = i + 1;
            while (k < out.size() && out[k] != quote) {
                // A backslash takes the next character with it, so in "a\"b" the middle quote does
                // not end the literal. This can carry k one past the end, which the loop's bound
                // and the one in `blank` both allow for.
                k += out[k] == '\\' ? 2 : 1;
            }
            blank(i, k + 1);
        }
    }
    return out;
}

// The cast is needed because `isalnum` is undefined for negative values, which a plain char can
// hold for bytes outside ASCII.
bool IsIdent(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// For blank or empty text the first search finds nothing and the result is empty; `b` is read when
// `a` was found, and then it is a real position too.
std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\n");
    std::size_t b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The identifier that ends right before `end` (spaces and `const` skipped), namespace dropped.
std::string IdentBefore(const std::string& s, std::size_t end) {
    // Walks backwards from `end`: in "bl::Camera" it stops at the colon and gives "Camera"; in
    // "Unit const" it reads "const", moves `end` before it and gives "Unit" on the second round.
    // Where no identifier character stands before `end`, the word is empty and is returned as
    // such, so the loop ends.
    for (;;) {
        while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) {
            --end;
        }
        std::size_t start = end;
        while (start > 0 && IsIdent(s[start - 1])) {
            --start;
        }
        std::string word = s.substr(start, end - start);
        if (word != "const") {
            return word;
        }
        end = start;
    }
}

// The pointer member a class-scope declaration makes, if it makes one: `T* name = …;` or a
// container of pointers, `std::vector<T*> name;`.
bool ParseMember(std::string decl, std::string& name, std::string& pointee) {
    // An access label has no semicolon, so ReadHeader hands it over glued to the front of the
    // member after it. It has to go before the tests below, which look at how the declaration
    // starts.
    for (const char* label : {"public:", "protected:", "private:"}) {
        std::size_t at;
        while ((at = decl.find(label)) != std::string::npos) {
            decl.replace(at, std::string(label).size(), " ");
        }
    }
    decl = Trim(decl);
    // Parentheses mark a method or a callback type such as `std::function<void(Node*)>`, where the
    // pointer is a parameter and not something the object keeps. Empty text is common here: it is
    // what remains before the `;` that closes a class.
    if (decl.empty() || decl.find_first_of("()") != std::string::npos) {
        return false;
    }
    for (const char* word : {"using ", "friend ", "typedef ", "template", "return "}) {
        if (decl.rfind(word, 0) == 0) {
            return false;
        }
    }
    // The default value is cut off so that the name stands last, and so that a star in it is not
    // taken for a pointer: `int count = 2 * 3` becomes `int count`, which has none.
    if (std::size_t eq = decl.find('='); eq != std::string::npos) {
        decl = Trim(decl.substr(0, eq));
    }
    // The trailing identifier is the name and whatever precedes it is the type: `bl::Camera* cam`
    // splits into `cam` and `bl::Camera*`.
    std::size_t nameStart = decl.size();
    while (nameStart > 0 && IsIdent(decl[nameStart - 1])) {
        --nameStart;
    }
    name = decl.substr(nameStart);
    std::string type = Trim(decl.substr(0, nameStart));
    if (name.empty() || type.empty()) {
        return false;
    }
    if (type.back() == '*') {
        pointee = IdentBefore(type, type.size() - 1);
        return true;
    }
    // A star followed by `>` or `,` ends a template argument, so the container holds pointers. In
    // `std::vector<Node*>` the star at index 16 is followed by `>`, and the identifier before it
    // gives Node. The first such star settles the pointee.
    for (std::size_t star = type.find('*'); star != std::string::npos;
         star = type.find('*', star + 1)) {
        std::size_t next = type.find_first_not_of(' ', star + 1);
        if (next != std::string::npos && (type[next] == '>' || type[next] == ',')) {
            pointee = IdentBefore(type, star);
            return true;
        }
    }
    return false;
}

// Every class-scope pointer member of one header, and every class with its bases.
void ReadHeader(const std::string& file, const std::string& text,
                std::vector<PointerMember>& members,
                std::map<std::string, std::vector<std::string>>& bases) {
    const std::string s = Strip(text);
    // Class stands for the body of a class, struct or union; Other for the remaining braces, such
    // as namespaces, function bodies and braced values.
    enum class Scope { Other, Class };
    // One entry per open brace, the innermost last. Since `member` looks at the last entry alone,
    // a local variable in a method body inside a class is not taken for a member.
    std::vector<Scope> scopes;
    // The text since the last `{`, `}` or `;`. Each of the three clears it, so what is read at the
    // next one is a single declaration or the head of a block.
    std::string statement;
    int line = 1;
    auto member = [&](const std::string& decl) {
        std::string name, pointee;
        if (!scopes.empty() && scopes.back() == Scope::Class && ParseMember(decl, name, pointee)) {
            members.push_back({file, line, name, pointee});
        }
    };
    for (char c : s) {
        if (c == '\n') {
            ++line;
        }
        if (c == '{') {
            std::string head = Trim(statement);
            bool isClass = false;
            for (const char* key : {"class ", "struct ", "union "}) {
                std::size_t at = head.find(key);
                // A head with a parenthesis belongs to a function, even if `class ` or `struct `
                // occurs in it, as in `template <class T> void Send(T* to)`.
                if (at != std::string::npos && head.find('(') == std::string::npos) {
                    isClass = true;
                    std::size_t nameStart = at + std::string(key).size();
                    std::size_t colon = head.find(':', nameStart);
                    std::string className = Trim(head.substr(nameStart, colon == std::string::npos
                                                                            ? std::string::npos
                                                                            : colon - nameStart));
                    className = IdentBefore(className, className.size());
                    // Makes an entry even for a class without bases. The map is shared by the
                    // headers read one after another and its keys have no namespace, so classes of
                    // the same name add to one list.
                    auto& list = bases[className];
                    if (colon != std::string::npos) {
                        std::stringstream parts(head.substr(colon + 1));
                        std::string part;
                        // `public bl::Component, public IThing` is split at the comma, and the
                        // last identifier of each part is kept: Component and IThing.
                        while (std::getline(parts, part, ',')) {
                            part = Trim(part);
                            list.push_back(IdentBefore(part, part.size()));
                        }
                    }
                    break;
                }
            }
            // This has to come before the push below, while the enclosing class is still the
            // innermost scope. For `Seen{nullptr}` the member is taken here, the text in the
            // braces is dropped at the `}`, and the `;` after it finds an empty statement.
            // Function heads come here as well and are turned away by their parentheses.
            if (!isClass) {
                member(head);  // a member with a braced default: `T* name{nullptr}`
            }
            scopes.push_back(isClass ? Scope::Class : Scope::Other);
            statement.clear();
        } else if (c == '}') {
            // Popping an empty vector is undefined, so a `}` without its opening brace is passed
            // over.
            if (!scopes.empty()) {
                scopes.pop_back();
            }
            statement.clear();
        } else if (c == ';') {
            member(statement);
            statement.clear();
        } else {
            statement += c;
        }
    }
}

// GameObject, Transform, every class derived from Component and every base of one.
std::set<std::string> SceneTypes(const std::map<std::string, std::vector<std::string>>& bases) {
    // Passes repeat until one adds nothing, because the map is sorted by name and a class may come
    // before its base. With AUnit derived from Unit and Unit from Component, the first pass adds
    // Unit, the second AUnit, and the third ends the loop.
    std::set<std::string> components{"Component"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, list] : bases) {
            bool derived = std::any_of(list.begin(), list.end(),
                                       [&](const std::string& b) { return components.count(b); });
            // `second` is true for a new name alone; without that test a derived class would set
            // `grew` on each pass and the loop would not end.
            if (derived && components.insert(name).second) {
                grew = true;
            }
        }
    }
    // Bases go into a separate set, so an interface becomes a scene type without becoming a
    // component: another class that implements it is not drawn in by that.
    std::set<std::string> types = components;
    for (const std::string& name : components) {
        if (auto it = bases.find(name); it != bases.end()) {
            types.insert(it->second.begin(), it->second.end());
        }
    }
    // Erased last, since Component comes in both as the seed and as the base of its direct
    // children. The two names below it are added whether or not their headers were read.
    types.erase("Component");
    types.insert({"GameObject", "Transform"});
    return types;
}

// The engine's folder is absent on purpose of the check: its headers are read for their classes,
// but their own pointers are not reported.
const char* const c_game_dirs[] = {"battle", "scenes",    "economy", "skins",
                                   "ads",    "analytics", "app",     "model"};

bool IsGameHeader(const std::string& path) {
    // The length test comes first because `size() - 2` would wrap around for a shorter path. The
    // slash added to the folder keeps "app" from matching a folder like "apple".
    return path.size() > 2 && path.substr(path.size() - 2) == ".h" &&
           std::any_of(std::begin(c_game_dirs), std::end(c_game_dirs),
                       [&](const char* dir) { return path.rfind(std::string(dir) + "/", 0) == 0; });
}

TEST(HandleMembers, GameHeadersHoldSceneObjectsThroughHandlesOrSayWhyNot) {
    const std::filesystem::path root = std::filesystem::path(BLOBLANDS_DATA).parent_path();
    std::vector<PointerMember> members;
    std::map<std::string, std::vector<std::string>> bases;
    // The iterator throws for a folder that does not exist, so a folder that is moved or renamed
    // has to be changed here as well.
    for (const char* dir :
         {"platform", "battle", "scenes", "economy", "skins", "ads", "analytics", "app", "model"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            if (entry.path().extension() != ".h") {
                continue;
            }
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string path = std::filesystem::relative(entry.path(), root).generic_string();
            std::vector<PointerMember> found;
            ReadHeader(path, text.str(), found, bases);
            if (IsGameHeader(path)) {
                members.insert(members.end(), found.begin(), found.end());
            }
        }
    }
    // Worked out after the last header, because a class and its base may stand in different
    // headers, which come in no fixed order.
    const std::set<std::string> scene = SceneTypes(bases);
    // If the component classes were missed, pointers to them would be skipped below and their
    // entries in the list would look outdated. The assertion stops the test first and shows the
    // root that was searched.
    ASSERT_TRUE(scene.count("Node") && scene.count("LineRenderer") && scene.count("INode"))
        << "the component classes were not found under " << root;
    std::set<std::pair<std::string, std::string>> used;
    std::string unlisted;
    for (const PointerMember& m : members) {
        // Pointers to other types are left alone and do not mark an entry as used, so an entry for
        // one fails the last loop.
        if (!scene.count(m.pointee)) {
            continue;
        }
        bool allowed =
            std::any_of(std::begin(c_allowed), std::end(c_allowed),
                        [&](const Allowed& a) { return m.file == a.file && m.name == a.name; });
        if (allowed) {
            used.insert({m.file, m.name});
        } else {
            unlisted += "\n  " + m.file + ":" + std::to_string(m.line) + " " + m.name + " (" +
                        m.pointee + "*): hold it through a bl::Handle";
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "raw pointers to scene objects in game headers:" << unlisted;
    for (const Allowed& a : c_allowed) {
        EXPECT_TRUE(used.count({a.file, a.name}))
            << a.file << " " << a.name << " is listed but is no raw pointer member any more";
    }
}

// The reader finds what a header really declares, and nothing a function or a handle holds.
TEST(HandleMembers, TheReaderFindsPointerMembersOnly) {
    const std::string header = R"(
namespace bl { class Camera; }
// Node* inAComment = nullptr;
class Thing : public bl::Component, public IThing {
public:
    bl::Camera* cam = nullptr;
    std::vector<Node*> Nodes;
    const Unit* Seen{nullptr};
    bl::Handle<bl::Camera> kept;
    Node* Target() const { Node* local = nullptr; return local; }
    void Send(Node* to,
              Node* from);
    std::function<void(Node*)> OnPick;
    struct Part {
        bl::Transform* at;
    };
    int count = 2 * 3;
private:
    static inline Node* s_last = nullptr;
};
)";
    std::vector<PointerMember> members;
    std::map<std::string, std::vector<std::string>> bases;
    ReadHeader("battle/Thing.h", header, members, bases);
    std::vector<std::string> found;
    for (const auto& m : members) {
        found.push_back(m.name + ":" + m.pointee + ":" + std::to_string(m.line));
    }
    // The order is that of the header. `at` shows that a nested struct is read as a class, and
    // `s_last` that the outer class is in force again after it closes.
    EXPECT_EQ(found, (std::vector<std::string>{"cam:Camera:6", "Nodes:Node:7", "Seen:Unit:8",
                                               "at:Transform:15", "s_last:Node:19"}));
    EXPECT_EQ(bases["Thing"], (std::vector<std::string>{"Component", "IThing"}));
    EXPECT_TRUE(SceneTypes(bases).count("IThing")) << "an interface a component implements";
}

}  // namespace
