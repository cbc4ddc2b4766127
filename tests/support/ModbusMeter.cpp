/*
 * Runs a libmodbus RTU slave on a background thread over the master end of a pseudo-terminal,
 * answering from a fixed register map. The constructor builds the terminal, context and map, then
 * starts Serve; Ok is false and no thread starts if any step fails. Serve loops on modbus_receive
 * with a short indication timeout, so it can see `ending`. Unplug sets `ending`, joins, and closes
 * both terminal ends, and the destructor calls it before freeing context and map.
 */
#include "tests/support/ModbusMeter.h"

#include <fcntl.h>
#include <modbus.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>

namespace {

// How often the server looks at `ending` while no request comes.
constexpr uint32_t kIdleCheckUs = 50'000;

}  // namespace

ModbusMeter::ModbusMeter() {
    char name[256] = {};
    // On failure `context` stays null, so Ok is false and no server starts.
    if (openpty(&master, &slaveKeeper, name, nullptr, nullptr) != 0) return;
    slavePath = name;
    // The speed and frame are libmodbus's own bookkeeping here: a pseudo-terminal ignores them.
    context = modbus_new_rtu(slavePath.c_str(), 9600, 'N', 8, 1);
    // Sizes in libmodbus order: 16 coils, 8 discrete inputs, 20 holding registers, 10 input
    // registers.
    map = modbus_mapping_new(16, 8, 20, 10);
    if (context == nullptr || map == nullptr) {
        if (context) modbus_free(context);
        context = nullptr;
        return;
    }
    for (int i = 0; i < 20; ++i) map->tab_registers[i] = static_cast<uint16_t>(1000 + i);
    // Set after the loop, overwriting the 1005 it gave register 5.
    map->tab_registers[5] = 0xFFFE;
    for (int i = 0; i < 10; ++i) map->tab_input_registers[i] = static_cast<uint16_t>(2000 + i);
    for (int i : {0, 2, 3, 8, 15}) map->tab_bits[i] = 1;
    for (int i : {1, 7}) map->tab_input_bits[i] = 1;
    modbus_set_slave(context, kSlave);
    modbus_set_socket(context, master);
    // modbus_receive then returns every 50 ms without a request, so `ending` is checked that
    // often.
    modbus_set_indication_timeout(context, 0, kIdleCheckUs);
    server = std::thread([this] { Serve(); });
}

ModbusMeter::~ModbusMeter() {
    // Joining first matters: the server thread uses `context` and `map` until it stops.
    Unplug();
    if (map) modbus_mapping_free(map);
    if (context) modbus_free(context);  // does not close the descriptor we gave it
}

void ModbusMeter::Unplug() {
    ending = true;
    // Not joinable when the constructor returned early or Unplug already ran; the fds are set to
    // -1 so a second call closes nothing.
    if (server.joinable()) server.join();
    for (int* fd : {&master, &slaveKeeper}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

void ModbusMeter::Serve() {
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!ending) {
        const int length = modbus_receive(context, query);
        // Timeouts and errors give length <= 0 and just loop; while `silent`, a request is read
        // off the line and dropped.
        if (length <= 0 || silent) continue;
        if (modbus_reply(context, query, length, map) > 0) ++answered;
    }
}
