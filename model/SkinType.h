#pragma once

// The kinds of skin; the names are reported as text by the skin analytics.
enum class SkinType { hat = 0, face = 1, flag = 2 };

// "hat", "face" or "flag".
const char* SkinTypeName(SkinType type);
