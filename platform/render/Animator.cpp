#include "platform/render/Animator.h"

#include <cmath>

#include "platform/runtime/Engine.h"

namespace bl {

void Animator::AddClip(std::string name, AnimationClip clip) {
    _clips[std::move(name)] = clip;
}
void Animator::AddIdle(int index, AnimationClip clip) {
    _idles[index] = clip;
}

void Animator::SetTrigger(std::string_view name) {
    _lastTrigger = std::string(name);
    ++_triggerCounts[_lastTrigger];
    if (auto it = _clips.find(name); it != _clips.end()) {
        _playing = &it->second;
        _clipTime = 0;
    }
    OnTrigger.Invoke(_lastTrigger);
}

int Animator::TriggerCount(std::string_view name) const {
    auto it = _triggerCounts.find(name);
    return it == _triggerCounts.end() ? 0 : it->second;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto it = _integers.find(name); it != _integers.end()) {
        it->second = value;
    } else {
        _integers.emplace(std::string(name), value);
    }
}

int Animator::GetInteger(std::string_view name) const {
    auto it = _integers.find(name);
    return it == _integers.end() ? 0 : it->second;
}

void Animator::Start() {
    const Transform& t = GetTransform();
    _restScale = t.LocalScale;
    _restPosition = t.LocalPosition;
    _restAngles = t.LocalEulerAngles;
    _restTaken = true;
}

void Animator::Update() {
    if (!_restTaken) {
        return;
    }
    auto dt = static_cast<float>(GetTime().DeltaTime());
    if (_playing) {
        _clipTime += dt;
        if (_clipTime >= _playing->Duration && !_playing->Loop) {
            _playing = nullptr;
        } else {
            float t = _playing->Loop ? std::fmod(_clipTime, _playing->Duration) : _clipTime;
            Apply(*_playing, t);
            return;
        }
    }
    auto idle = _idles.find(GetInteger("Idle"));
    if (idle == _idles.end() || idle->second.Duration <= 0) {
        Rest();
        return;
    }
    _idleTime += dt;
    Apply(idle->second, std::fmod(_idleTime, idle->second.Duration));
}

void Animator::OnDisable() {
    if (_restTaken) {
        Rest();
    }
    _playing = nullptr;
}

void Animator::Apply(const AnimationClip& clip, float t) {
    Transform& transform = GetTransform();
    transform.LocalScale = _restScale;
    transform.LocalPosition = _restPosition;
    transform.LocalEulerAngles = _restAngles;
    if (clip.HasScale) {
        transform.LocalScale.x *= clip.ScaleX.Evaluate(t);
        transform.LocalScale.y *= clip.ScaleY.Evaluate(t);
    }
    if (clip.HasOffset) {
        transform.LocalPosition.y += clip.OffsetY.Evaluate(t);
    }
    if (clip.HasRotation) {
        transform.LocalEulerAngles.z += clip.Rotation.Evaluate(t);
    }
}

void Animator::Rest() {
    Transform& transform = GetTransform();
    transform.LocalScale = _restScale;
    transform.LocalPosition = _restPosition;
    transform.LocalEulerAngles = _restAngles;
}

}  // namespace bl
