#include "platform/render/Animator.h"

#include <cmath>
#include <limits>

#include "platform/runtime/Engine.h"

namespace bl {

void Animator::AddClip(std::string name, AnimationClip clip) {
    auto& stored = _clips[name];
    stored = clip;
    if (auto it = _triggerIds.find(name); it != _triggerIds.end()) {
        _triggers[static_cast<std::size_t>(it->second)].clip = &stored;
    }
}
void Animator::AddIdle(int index, AnimationClip clip) {
    _idles[index] = clip;
}

int Animator::TriggerId(std::string_view name) {
    if (auto it = _triggerIds.find(name); it != _triggerIds.end()) {
        return it->second;
    }
    const int id = static_cast<int>(_triggers.size());
    Trigger& trigger = _triggers.emplace_back();
    trigger.name.assign(name);
    auto clip = _clips.find(name);
    trigger.clip = clip != _clips.end() ? &clip->second : nullptr;
    _triggerIds.emplace(trigger.name, id);
    return id;
}

void Animator::SetTrigger(std::string_view name) {
    SetTrigger(TriggerId(name));
}

void Animator::SetTrigger(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= _triggers.size()) {
        return;
    }
    Trigger& trigger = _triggers[static_cast<std::size_t>(id)];
    _lastTrigger = id;
    if (trigger.count < std::numeric_limits<int>::max()) {
        ++trigger.count;
    }
    if (trigger.clip) {
        // A new clip starts from the rest pose, not from the middle of the last one.
        Rest();
        _playing = trigger.clip;
        _clipTime = 0;
    }
    OnTrigger.Invoke(trigger.name);
}

const std::string& Animator::LastTrigger() const {
    static const std::string none;
    return _lastTrigger < 0 ? none : _triggers[static_cast<std::size_t>(_lastTrigger)].name;
}

int Animator::TriggerCount(std::string_view name) const {
    auto it = _triggerIds.find(name);
    return it == _triggerIds.end() ? 0 : _triggers[static_cast<std::size_t>(it->second)].count;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto it = _integers.find(name); it != _integers.end()) {
        it->second = value;
    } else {
        _integers.emplace(std::string(name), value);
    }
}

// An integer that was never set reads as 0, which makes idle clip 0 the default.
int Animator::GetInteger(std::string_view name) const {
    auto it = _integers.find(name);
    return it == _integers.end() ? 0 : it->second;
}

void Animator::TakeRest() {
    // While a channel is changed, the transform holds an animated pose. Taking that as rest would
    // compound: a multiplier of 1.2 applied twice would give 1.44.
    if (_scaled || _offset || _rotated) {
        return;
    }
    const Transform& t = GetTransform();
    _restScale = t.LocalScale;
    _restPosition = t.LocalPosition;
    _restAngles = t.LocalEulerAngles;
}

void Animator::Update() {
    if (!_playing && _idles.empty() && !(_scaled || _offset || _rotated)) {
        return;  // nothing to animate: most pooled units, every frame
    }
    auto dt = static_cast<float>(GetTime().DeltaTime());
    if (_playing) {
        _clipTime += dt;
        // A finished one-shot clip falls through to the idle clip in the same frame.
        if (_clipTime >= _playing->Duration && !_playing->Loop) {
            _playing = nullptr;
            Rest();
        } else {
            // A looping clip of 0.5 seconds at clip time 1.2 is sampled at 0.2.
            float t = _playing->Loop ? std::fmod(_clipTime, _playing->Duration) : _clipTime;
            Apply(*_playing, t);
            return;
        }
    }
    auto idle = _idles.find(GetInteger("Idle"));
    // A duration of zero would make the fmod below return NaN.
    if (idle == _idles.end() || idle->second.Duration <= 0) {
        Rest();
        return;
    }
    // Idle time stands still while a triggered clip plays and is not reset, so the idle goes on
    // from where it was.
    _idleTime += dt;
    Apply(idle->second, std::fmod(_idleTime, idle->second.Duration));
}

void Animator::OnDisable() {
    Rest();
    _playing = nullptr;
}

// Channels the previous clip changed but this one does not animate go back to rest here, so clips
// can follow each other without a call to Rest.
void Animator::Apply(const AnimationClip& clip, float t) {
    TakeRest();
    Transform& transform = GetTransform();
    if (clip.HasScale) {
        transform.LocalScale = {_restScale.x * clip.ScaleX.Evaluate(t),
                                _restScale.y * clip.ScaleY.Evaluate(t), _restScale.z};
    } else if (_scaled) {
        transform.LocalScale = _restScale;
    }
    if (clip.HasOffset) {
        transform.LocalPosition = _restPosition + Vec3{0, clip.OffsetY.Evaluate(t), 0};
    } else if (_offset) {
        transform.LocalPosition = _restPosition;
    }
    if (clip.HasRotation) {
        transform.LocalEulerAngles = _restAngles + Vec3{0, 0, clip.Rotation.Evaluate(t)};
    } else if (_rotated) {
        transform.LocalEulerAngles = _restAngles;
    }
    _scaled = clip.HasScale;
    _offset = clip.HasOffset;
    _rotated = clip.HasRotation;
}

// Clearing the flags makes a second call do nothing and lets the next Apply take a fresh rest
// pose.
void Animator::Rest() {
    Transform& transform = GetTransform();
    if (_scaled) {
        transform.LocalScale = _restScale;
    }
    if (_offset) {
        transform.LocalPosition = _restPosition;
    }
    if (_rotated) {
        transform.LocalEulerAngles = _restAngles;
    }
    _scaled = _offset = _rotated = false;
}

}  // namespace bl
