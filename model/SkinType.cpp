/*
 * Turns a skin kind into fixed text, or "unknown" for a value outside the enum.
 */
#include "model/SkinType.h"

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
