// ZYTestService: runs the local test service until Enter is pressed or the input ends.
//   ZYTestService.exe [--port N] [--server-port N] [--accounts FILE] [--definitions FILE]
//                     [--upgradetype 0|1|2]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TestService.h"

int main(int argc, char** argv)
{
    unsigned short port = 1876, serverPort = 0;
    const char* accounts = "testservice_accounts.txt";
    const char* definitions = "command.xml";
    int upgradeType = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--port"))
            port = static_cast<unsigned short>(atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--server-port"))
            serverPort = static_cast<unsigned short>(atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--accounts"))
            accounts = argv[i + 1];
        else if (!strcmp(argv[i], "--definitions"))
            definitions = argv[i + 1];
        else if (!strcmp(argv[i], "--upgradetype"))
            upgradeType = atoi(argv[i + 1]);
        else {
            fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    CTestService service;
    service.SetUpgradeType(upgradeType);
    if (!service.LoadAccounts(accounts) || !service.Start(definitions, port, serverPort)) {
        fprintf(stderr, "ZYTestService: %s\n", service.LastError());
        return 1;
    }
    if (!service.StartPhotoServer())
        fprintf(stderr, "ZYTestService: no photo server\n");
    printf("ZYTestService: login server 127.0.0.1:%u, assigned server 127.0.0.1:%u, photos 127.0.0.1:%u\n",
           service.LoginPort(), service.ServerPort(), service.PhotoPort());
    fflush(stdout);
    getchar();
    service.Stop();
    return 0;
}
