#pragma once
// Integer helpers. Divisions truncate toward zero.

// space div 2 - length div 2: where something of the length starts when
// centred in the space.
int CenterOffset(int length, int space);
// a div b rounded up for a non-negative a (a div b when a is negative or
// divisible by b). Raises EDivByZero for b = 0.
int DivRoundUp(int a, int b);
inline int MinOf(int a, int b) { return a < b ? a : b; }
inline int LowerOf(int a, int b) { return MinOf(a, b); }
inline int MaxOf(int a, int b) { return a > b ? a : b; }
inline int HigherOf(int a, int b) { return MaxOf(a, b); }
