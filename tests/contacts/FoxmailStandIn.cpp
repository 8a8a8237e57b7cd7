// Stands in for a running Foxmail: copied under that name, it waits until the event named on its
// command line is set (a minute at the most).
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, argv[1]);
    if (!stop)
        return 1;
    WaitForSingleObject(stop, 60000);
    CloseHandle(stop);
    return 0;
}
