#pragma once
// The one way a test steps aside for something missing on the machine (a tool, a driver, a program not
// built): a skip with the reason on a developer's machine, a failure in CI, where scripts/install-deps.sh
// installs every tool and `make test` builds every program, so a missing one is a fault of the run.
#include <gtest/gtest.h>
#include <QtGlobal>

inline bool EnIntegracionContinua() { return qEnvironmentVariable("CI") == u"true"; }

// For SetUp or a test body: GTEST_SKIP and GTEST_FAIL return from the function that uses the macro.
#define RV_OMITIR_SIN(motivo)                                                                  \
    do {                                                                                       \
        if (EnIntegracionContinua()) GTEST_FAIL() << "missing in CI: " << (motivo);            \
        GTEST_SKIP() << (motivo);                                                              \
    } while (0)
