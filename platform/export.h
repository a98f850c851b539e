// Export marker of the platform library. The project builds with hidden visibility, so every
// function and object that other libraries reach carries VLMR_PLATFORM_API.
#pragma once

#define VLMR_PLATFORM_API __attribute__((visibility("default")))
