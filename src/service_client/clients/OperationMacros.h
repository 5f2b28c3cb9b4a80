#pragma once

// Preprocessor helpers of the operation tables: an argument type list in
// parentheses, such as (QString, QString, qint32), becomes a parameter list
// (QString a0, QString a1, qint32 a2) or the matching argument names
// (a0, a1, a2). Operations take one to seven arguments.

#define PENMARK_PP_CAT(a, b) PENMARK_PP_CAT_(a, b)
#define PENMARK_PP_CAT_(a, b) a##b
#define PENMARK_PP_COUNT(...) PENMARK_PP_COUNT_(__VA_ARGS__, 7, 6, 5, 4, 3, 2, 1, 0)
#define PENMARK_PP_COUNT_(_1, _2, _3, _4, _5, _6, _7, N, ...) N

// (T0, T1) -> T0 a0, T1 a1
#define PENMARK_OP_PARAMS(Args) PENMARK_PP_CAT(PENMARK_OP_PARAMS_, PENMARK_PP_COUNT Args) Args
#define PENMARK_OP_PARAMS_1(T0) T0 a0
#define PENMARK_OP_PARAMS_2(T0, T1) T0 a0, T1 a1
#define PENMARK_OP_PARAMS_3(T0, T1, T2) T0 a0, T1 a1, T2 a2
#define PENMARK_OP_PARAMS_4(T0, T1, T2, T3) T0 a0, T1 a1, T2 a2, T3 a3
#define PENMARK_OP_PARAMS_5(T0, T1, T2, T3, T4) T0 a0, T1 a1, T2 a2, T3 a3, T4 a4
#define PENMARK_OP_PARAMS_6(T0, T1, T2, T3, T4, T5) T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5
#define PENMARK_OP_PARAMS_7(T0, T1, T2, T3, T4, T5, T6) T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6

// (T0, T1) -> a0, a1
#define PENMARK_OP_NAMES(Args) PENMARK_PP_CAT(PENMARK_OP_NAMES_, PENMARK_PP_COUNT Args)
#define PENMARK_OP_NAMES_1 a0
#define PENMARK_OP_NAMES_2 a0, a1
#define PENMARK_OP_NAMES_3 a0, a1, a2
#define PENMARK_OP_NAMES_4 a0, a1, a2, a3
#define PENMARK_OP_NAMES_5 a0, a1, a2, a3, a4
#define PENMARK_OP_NAMES_6 a0, a1, a2, a3, a4, a5
#define PENMARK_OP_NAMES_7 a0, a1, a2, a3, a4, a5, a6

// (T0, T1) -> T0, T1
#define PENMARK_OP_TYPES(Args) PENMARK_OP_TYPES_ Args
#define PENMARK_OP_TYPES_(...) __VA_ARGS__
