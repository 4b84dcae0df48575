/*
 * Wraps by remainder: with 5 skins, id 7 gives 2, while −1 leaves remainder −1 and needs the added
 * 5 to give 4.
 */
#include "skins/SkinElement.h"

int WrapSkinId(int id, int count) {
    if (count <= 0) {
        return id;
    }
    int wrapped = id % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}
