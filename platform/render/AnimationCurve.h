#pragma once
// AnimationCurve: a value over time through keyframes, Hermite-interpolated by their tangents,
// held at the first and last value outside the keys.

#include <vector>

namespace bl {

struct Keyframe {
    float Time = 0;
    float Value = 0;
    float InTangent = 0;
    float OutTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }

    // Flat tangents at both ends: slow out, slow in.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }

private:
    std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace bl
