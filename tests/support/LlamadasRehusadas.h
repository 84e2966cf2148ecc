#pragma once
// For tests of a system that refuses something to this process (a share whose lock service is down, a file system
// that keeps no extended attributes): a filter of its system calls makes them fail with the errno such a system gives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// From now on, in every thread of this process, the system calls `llamadas`, and fcntl with a command of
// `comandosFcntl`, fail with `error`. False where the filter cannot be set (no seccomp, or not on x86-64).
inline bool RehusarLlamadas(const std::vector<long>& llamadas, const std::vector<unsigned>& comandosFcntl, int error) {
#if defined(__x86_64__)
    // The jumps to the end: the first of the two returns allows, the second refuses.
    std::vector<sock_filter> f;
    std::vector<size_t> aRehusar, aPermitir;
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const long l : llamadas) {
        aRehusar.push_back(f.size());
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(l), 0, 0));
    }
    if (!comandosFcntl.empty()) {
        aPermitir.push_back(f.size());
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fcntl, 0, 0));
        f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + sizeof(std::uint64_t)));
        for (const unsigned c : comandosFcntl) {
            aRehusar.push_back(f.size());
            f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, c, 0, 0));
        }
    }
    const size_t permitir = f.size(), rehusar = permitir + 1;
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)));
    if (f.size() > 250)
        return false;
    for (const size_t i : aRehusar)   // taken: to the refusal; not: on to the next instruction
        f[i].jt = static_cast<unsigned char>(rehusar - i - 1);
    for (const size_t i : aPermitir)   // fcntl: on to its command; any other call: allowed
        f[i].jf = static_cast<unsigned char>(permitir - i - 1);
    sock_fprog programa{static_cast<unsigned short>(f.size()), f.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &programa) == 0;
#else
    (void)llamadas;
    (void)comandosFcntl;
    (void)error;
    return false;
#endif
}
