#pragma once
// Which sanitizer the unit is compiled under, as 0 or 1, whatever the compiler: GCC names them with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang answers through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define VISTAL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VISTAL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VISTAL_ADDRESS_SANITIZER
#define VISTAL_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define VISTAL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VISTAL_THREAD_SANITIZER 1
#endif
#endif
#ifndef VISTAL_THREAD_SANITIZER
#define VISTAL_THREAD_SANITIZER 0
#endif
