#pragma once
// Scenes by name. A scene is built by a registered builder (scenes/ holds the game's).
// LoadScene switches at the end of the frame; LoadSceneAsync reports progress 0 … 0.9 over a
// few frames and then switches. Objects kept across loads (Engine::DontDestroyOnLoad) stay.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bl {

class Engine;

// A background load in progress; shared by the loader and whoever shows its progress.
struct AsyncOperation {
    float Progress = 0;  // 0 … 0.9 while loading, 1 once the scene has switched
    bool IsDone = false;
    // While false the load holds at 0.9 without switching.
    bool AllowSceneActivation = true;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    // Frames a background load takes to reach 0.9.
    static constexpr int c_async_frames = 6;

    explicit SceneManager(Engine& engine) : _engine(engine) {}

    void Register(const std::string& name, Builder builder);
    bool HasScene(const std::string& name) const { return _builders.contains(name); }
    // Replaces the active scene at the end of this frame. False for an unknown scene.
    bool LoadScene(const std::string& name);
    // Starts a background load; nullptr for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return _activeName; }
    int ActiveSceneId() const { return _activeId; }

    // Frame loop only: advances background loads and performs a due switch.
    void EndOfFrame();

private:
    void Switch(const std::string& name);

    Engine& _engine;
    std::map<std::string, Builder> _builders;
    std::string _activeName;
    int _activeId = 1;
    std::string _pending;
    std::shared_ptr<AsyncOperation> _async;
    std::string _asyncName;
    int _asyncFrames = 0;
};

}  // namespace bl
