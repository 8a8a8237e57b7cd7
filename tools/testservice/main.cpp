// ZYTestService: runs the local service until "quit" or the end of its input, writing a line
// per request (the command's name, never a field) to its output.
//   ZYTestService.exe [--port N] [--server-port N] [--accounts FILE] [--definitions FILE]
//                     [--upgradetype 0|1|2] [--data FOLDER] [--loss PERCENT] [--installer FILE]
//                     [--call-grace MS]
// Input lines: "push CODE name=value ..." sends a push to the last signed-in user, "pushto UID
// CODE name=value ..." to that user (CODE decimal or 0x-hex; "\n" in a value becomes CR LF, for
// record fields; UTF-8 text is sent as GBK; an incoming SMS is "pushto UID 0x3010 phonenum=86...
// msg=..."), "smsresult UID ANSWER REPORT" scripts the results of that user's SMS, "quit" ends.
// --loss loses that share of the datagrams in each direction, to try the client on a bad network.
// --installer serves FILE over HTTP as the offered upgrade ("downurl" of the login server and of
// the version check). --call-grace: how long the relay keeps the other side of a call open once
// one side has ended (2000 ms; 0 closes it at once).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "TestService.h"

namespace {

void PushLine(CTestService& service, std::istringstream& words, unsigned long long uid)
{
    std::string code, pair;
    words >> code;
    ServiceFields fields;
    while (words >> pair) {
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = pair.substr(eq + 1);
        for (size_t at; (at = value.find("\\n")) != std::string::npos;)
            value.replace(at, 2, "\r\n");
        fields[Utf8ToGbk(pair.substr(0, eq))] = Utf8ToGbk(value);
    }
    unsigned short command = static_cast<unsigned short>(strtoul(code.c_str(), nullptr, 0));
    unsigned short sequence = uid ? service.PushTo(uid, command, fields) : service.Push(command, fields);
    if (sequence)
        printf("pushed 0x%04x with sequence %u\n", command, sequence);
    else
        printf("no such user signed in\n");
    fflush(stdout);
}

// The file's bytes under its own name.
bool ServeInstallerFile(CTestService& service, const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes.append(buffer, n);
    fclose(file);
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return service.ServeInstaller(name, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    unsigned short port = 1876, serverPort = 0;
    const char* accounts = "testservice_accounts.txt";
    const char* definitions = "command.xml";
    const char* data = "testservice_data";
    const char* installer = nullptr;
    int upgradeType = 2, lossPercent = 0, callGrace = CServiceRelay::CALL_GRACE_MS;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 == argc) {
            fprintf(stderr, "usage: ZYTestService.exe [--port N] [--server-port N] [--accounts FILE] "
                            "[--definitions FILE] [--upgradetype 0|1|2] [--data FOLDER] [--loss PERCENT] "
                            "[--installer FILE] [--call-grace MS]\n");
            return 2;
        }
        if (!strcmp(argv[i], "--port"))
            port = static_cast<unsigned short>(atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--server-port"))
            serverPort = static_cast<unsigned short>(atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--accounts"))
            accounts = argv[i + 1];
        else if (!strcmp(argv[i], "--definitions"))
            definitions = argv[i + 1];
        else if (!strcmp(argv[i], "--data"))
            data = argv[i + 1];
        else if (!strcmp(argv[i], "--upgradetype"))
            upgradeType = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--loss"))
            lossPercent = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--installer"))
            installer = argv[i + 1];
        else if (!strcmp(argv[i], "--call-grace"))
            callGrace = atoi(argv[i + 1]);
        else {
            fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    CTestService service;
    service.SetUpgradeType(upgradeType);
    service.SetLoss(lossPercent, GetTickCount());
    service.SetCallGrace(callGrace < 0 ? 0 : static_cast<unsigned>(callGrace));
    service.SetLog([](const std::string& line) {
        printf("%s\n", line.c_str());
        fflush(stdout);
    });
    if (!service.LoadAccounts(accounts) || !service.SetDataFolder(data) ||
        !service.Start(definitions, port, serverPort)) {
        fprintf(stderr, "ZYTestService: %s\n", service.LastError());
        return 1;
    }
    if (!service.StartPhotoServer())
        fprintf(stderr, "ZYTestService: no photo server\n");
    if (installer && !ServeInstallerFile(service, installer)) {
        fprintf(stderr, "ZYTestService: cannot serve the installer %s\n", installer);
        return 1;
    }
    printf("ZYTestService: login server 127.0.0.1:%u, assigned server 127.0.0.1:%u, relay 127.0.0.1:%u, "
           "photos 127.0.0.1:%u, data in %s\n",
           service.LoginPort(), service.ServerPort(), service.RelayPort(), service.PhotoPort(), data);
    fflush(stdout);
    char line[4096];
    while (fgets(line, sizeof(line), stdin)) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "quit")
            break;
        if (verb == "push") {
            PushLine(service, words, 0);
        } else if (verb == "pushto") {
            unsigned long long uid = 0;
            words >> uid;
            PushLine(service, words, uid);
        } else if (verb == "smsresult") {
            unsigned long long uid = 0;
            std::string answer = "0", report = "0";
            words >> uid >> answer >> report;
            service.SetSmsResult(uid, static_cast<unsigned short>(strtoul(answer.c_str(), nullptr, 0)),
                                 static_cast<unsigned short>(strtoul(report.c_str(), nullptr, 0)));
        }
    }
    service.Stop();
    return 0;
}
