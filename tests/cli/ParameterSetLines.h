#pragma once

#include <string>
#include <vector>

// A whole parameter set (section "AT") that the simulated DTU takes as it
// stands, with a Chinese heartbeat, an APN password and two collection
// commands (a register address written "010", and function sixteen, which a
// read gives back as "16").
inline std::vector<std::string> FullParameterSet() {
    return {
        "[AT]",
        "AT_UART_BAUD=19200",
        "AT_UART_FLOW=OFF",
        "AT_UART_PARITY=EVEN",
        "AT_UART_DATABITS=8",
        "AT_UART_STOPBIT=1",
        "AT_DFI=50",
        "AT_GPRS_APN=CMIOT",
        "AT_GPRS_USR=iot",
        "AT_GPRS_PWD=pw1234",
        "AT_WKPH1=13900000001",
        "AT_WKPH2=",
        "AT_WKPH3=",
        "AT_WKPH4=",
        "AT_WKPH5=",
        "AT_PSWD=",
        "AT_DTUID=00000000077",
        "AT_DTUID_HEX=0",
        "AT_DEBUG=OFF",
        "AT_BEATID=心跳",
        "AT_BEATID_HEX=0",
        "AT_BEATTIME=90",
        "AT_NET_RECONGAP=20",
        "AT_WKMODE=SR",
        "AT_SRID=13700002222",
        "AT_COLL_GAP=3",
        "AT_REPT_GAP=30",
        "AT_COLL_CMDNUM=2",
        "AT_NET_TCP=TCP",
        "AT_SVR1_ADDR=dtu.example.cn",
        "AT_SVR1_PORT=9000",
        "AT_SVR2_ADDR=10.1.1.2",
        "AT_SVR2_PORT=9002",
        "AT_SVR3_ADDR=",
        "AT_SVR3_PORT=",
        "AT_SVR4_ADDR=",
        "AT_SVR4_PORT=",
        "AT_SVR5_ADDR=",
        "AT_SVR5_PORT=",
        "AT_MDBCMD1_ADDR=1",
        "AT_MDBCMD1_FUNC=03",
        "AT_MDBCMD1_REGADDR=010",
        "AT_MDBCMD1_REGNUM=20",
        "AT_MDBCMD1_TOKENTYPE=0",
        "AT_MDBCMD1_TOKEN=前导",
        "AT_MDBCMD2_ADDR=2",
        "AT_MDBCMD2_FUNC=16",
        "AT_MDBCMD2_REGADDR=100",
        "AT_MDBCMD2_REGNUM=2",
        "AT_MDBCMD2_TOKENTYPE=1",
        "AT_MDBCMD2_TOKEN=A1B2",
    };
}

// Section "PC" for `port`: the handshake and the restart after a write as asked.
inline std::vector<std::string> PcSection(const std::string& port, bool handshake, bool restart) {
    return {"[PC]", "COM=" + port, "BDRT=9600", std::string("DEVCOM=") + (handshake ? "串口1" : "串口2"),
            std::string("RESETDEV=") + (restart ? "1" : "0")};
}

inline std::vector<std::string> Joined(std::vector<std::string> first,
                                       const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
