#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// The reference meter: libmodbus's RTU slave, an implementation of its own, on
// the master side of a pseudo-terminal; the code under test opens the slave
// side (SlavePath) as its serial port. Started by the constructor, ended by the
// destructor. Its register map:
//
//   holding registers 0..19   1000 + address; register 5 holds 0xFFFE (-2)
//   input registers   0..9    2000 + address
//   coils             0..15   1 at 0, 2, 3, 8, 15
//   discrete inputs   0..7    1 at 1, 7
//
// Anything else read is answered with exception 02, a count above the
// protocol's limit (125 registers, 2000 bits) with exception 03.
class ModbusMeter {
public:
    static constexpr int kSlave = 1;

    ModbusMeter();
    ~ModbusMeter();
    ModbusMeter(const ModbusMeter&) = delete;
    ModbusMeter& operator=(const ModbusMeter&) = delete;

    bool Ok() const { return context != nullptr; }
    // Takes the meter away as an unplugged adapter goes: the server ends and
    // the terminal's master side closes, so the code under test meets a hang-up.
    void Unplug();
    const std::string& SlavePath() const { return slavePath; }

    // While set, requests are taken from the line and not answered: a meter that is not there.
    std::atomic<bool> silent = false;
    // The requests answered so far.
    std::atomic<int> answered = 0;

private:
    void Serve();

    int master = -1;
    int slaveKeeper = -1;  // held open: without it reads on the master fail with EIO
    std::string slavePath;
    struct _modbus* context = nullptr;
    struct _modbus_mapping_t* map = nullptr;
    std::atomic<bool> ending = false;
    std::thread server;
};
