// Unicode simple case mapping, independent of the C locale.
#pragma once

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

char32_t SimpleUpperCase(char32_t code);
char32_t SimpleLowerCase(char32_t code);

// The lower case of the upper case, so that every simple case variant of a
// letter (such as final and medial sigma, or the long s) meets in one form.
char32_t FoldCase(char32_t code);

#pragma GCC visibility pop
