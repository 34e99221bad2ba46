// A program that records how it was started: its folder and its arguments, one
// a line, in "launch-record.txt" in its current folder; it ends with the exit
// code given by an argument "exit=N".
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int count, char** arguments) {
    char folder[PATH_MAX] = "";
    if (getcwd(folder, sizeof folder) == nullptr) return 99;
    int exitCode = 0;
    {
        std::ofstream record("launch-record.txt.new", std::ios::binary);
        record << folder << '\n';
        for (int index = 1; index < count; ++index) {
            record << arguments[index] << '\n';
            if (std::strncmp(arguments[index], "exit=", 5) == 0) exitCode = std::atoi(arguments[index] + 5);
        }
    }
    // Appears whole, so a test that waits for it reads all of it.
    std::rename("launch-record.txt.new", "launch-record.txt");
    return exitCode;
}
