#pragma once
// placeholder, replaced below
namespace bl {
class Engine;
class Physics2D {
public:
    explicit Physics2D(Engine& engine) : _engine(engine) {}
    void Step(double) {}
    void DeliverContacts() {}
private:
    [[maybe_unused]] Engine& _engine;
};
}  // namespace bl
