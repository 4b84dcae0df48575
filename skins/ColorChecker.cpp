/*
 * Compares squared distances, which avoids a square root; the test is strict, so a threshold of 0
 * rejects even identical colours.
 */
#include "skins/ColorChecker.h"

bool ColorChecker::Compare2ColorsSkin(const BodySkin& skin1, const BodySkin& skin2,
                                      float compareVal) {
    const bl::Color& a = skin1.FractionColor;
    const bl::Color& b = skin2.FractionColor;
    float dr = a.r - b.r;
    float dg = a.g - b.g;
    float db = a.b - b.b;
    return dr * dr + dg * dg + db * db < compareVal * compareVal;
}
