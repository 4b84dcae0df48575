#include "skins/SkinElement.h"

const char* SkinTypeName(SkinType type) {
    switch (type) {
        case SkinType::hat:
            return "hat";
        case SkinType::face:
            return "face";
        case SkinType::flag:
            return "flag";
    }
    return "unknown";
}

int WrapSkinId(int id, int count) {
    if (count <= 0) {
        return id;
    }
    int wrapped = id % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}
