#pragma once
// ContentCache: content read once per run. Keeps what a loader made of a file or a folder and
// hands the same copy out again while that file or folder is unchanged (the same files with the
// same sizes and times), so scene loads do not parse stages or synthesise sounds again. Owned by
// Services; main thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace bl {

class ContentCache {
public:
    // The value `load()` makes of `path` (a file or a folder), loaded at the first call and again
    // only once the content there changed. `load` returns a T or a shared_ptr to a const T.
    template <class T, class Load>
    std::shared_ptr<const T> Get(const std::filesystem::path& path, Load&& load) {
        std::string key = path.lexically_normal().string();
        std::string stamp = Stamp(path);
        auto it = _entries.find(key);
        if (it != _entries.end() && it->second.type == std::type_index(typeid(T)) &&
            it->second.stamp == stamp) {
            return std::static_pointer_cast<const T>(it->second.value);
        }
        std::shared_ptr<const T> value;
        if constexpr (std::is_convertible_v<decltype(load()), std::shared_ptr<const T>>) {
            value = load();
        } else {
            value = std::make_shared<const T>(load());
        }
        _entries.insert_or_assign(key, Entry{std::move(stamp), value, typeid(T)});
        return value;
    }
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        std::string stamp;
        std::shared_ptr<const void> value;
        std::type_index type;
    };
    // Names, sizes and write times of the file, or of a folder's files (one level down).
    static std::string Stamp(const std::filesystem::path& path);

    std::map<std::string, Entry> _entries;
};

}  // namespace bl
