// tirvan --verify FILE...: each replay checked headless, one line for each on standard
// output, problems on standard error. No window, sound, font or save.dat is touched.
#pragma once

// 0 when every file reproduced its recorded outcome, 1 when any did not or could not be read.
int RunVerify(const char* const* files, int count);
