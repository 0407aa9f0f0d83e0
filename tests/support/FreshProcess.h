#pragma once

namespace corvella::test {

// Some checks hold only in a process that has not made them before: that a module is not loaded
// until it is first used, say, when a loaded module stays for the rest of the process. A test
// making them starts with
//     if (test::ranInFreshProcess(mapped("module.so")))
//         return;
// When `needed` (an earlier test of this process made them already), the test runs again, alone, in
// a fresh process of this test program, which fails this test if it failed there, and true is
// answered: nothing more is to be done here. Otherwise, and in that fresh process, false: the test
// goes on.
bool ranInFreshProcess(bool needed);

} // namespace corvella::test
