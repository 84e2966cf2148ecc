// The grid benchmark on a relvanta of 1,000,000 rows: the same views, pages, writes and goals as
// bench_grilla (whose 100,000 rows it replaces), with the goals of that size.
#define RV_GRILLA_FILAS 1000000
#include "bench_grilla.cpp"
