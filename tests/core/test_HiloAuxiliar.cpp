// The helper thread the start-up hands its short jobs to: they run off the caller's thread, one at a time
// and in the order they were queued, and the caller learns through the future that a job has run or how
// it failed.
#include "core/HiloAuxiliar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(HiloAuxiliar, CorreLosTrabajosEnOrdenFueraDelHiloQueLosEncargaYDevuelveSusFallos) {
    std::vector<int> orden;
    std::set<std::thread::id> hilos;
    std::vector<std::future<void>> hechos;
    // The first job is slow: the later ones wait for it rather than overtaking it on another thread.
    for (int i = 0; i < 5; ++i)
        hechos.push_back(EncargarAlHiloAuxiliar([&, i] {
            if (i == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            orden.push_back(i);
            hilos.insert(std::this_thread::get_id());
        }));
    auto fallido = EncargarAlHiloAuxiliar([] { throw std::runtime_error("no se pudo"); });
    for (auto& h : hechos)
        h.get();
    EXPECT_EQ(orden, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(hilos.size(), 1u);
    EXPECT_NE(*hilos.begin(), std::this_thread::get_id());
    try {
        fallido.get();
        ADD_FAILURE() << "the job's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no se pudo");
    }
    // Started again ahead from another thread, it is the same thread that goes on running the jobs.
    std::thread([] { PrepararHiloAuxiliar(); }).join();
    std::thread::id despues;
    EncargarAlHiloAuxiliar([&] { despues = std::this_thread::get_id(); }).get();
    EXPECT_EQ(despues, *hilos.begin());
}
