#pragma once
// The placement of a GameObject: local position, Euler rotation and scale under its parent.
// The world is 2D: world transforms compose the z rotation only; x and y rotations are kept
// (the game's data carries them) but do not turn anything.

#include "platform/runtime/Vector.h"

namespace bl {

class GameObject;

// A 2D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;  // this after o
    Affine2D Inverse() const;                     // identity for a singular map
    static Affine2D TRS(Vec2 position, float degrees, Vec2 scale);
};

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition;
    Vec3 LocalEulerAngles;  // degrees
    Vec3 LocalScale = Vec3::One();

    GameObject& Owner() const { return _owner; }
    Transform* Parent() const;

    // World position; setting it keeps the parent and moves this object.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    // World Euler angles: the parents' angles added up.
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 world);
    // World scale as far as it can be expressed per axis.
    Vec3 LossyScale() const;

    Affine2D LocalToWorld() const;

private:
    GameObject& _owner;
};

}  // namespace bl
