#pragma once
namespace bl {
class Services {};
}  // namespace bl
