#pragma once
// The examiner sends to one port for all stations, so the stations of a test all listen on one
// port, each on its own 127.0.0.k. Tests run side by side: each test process needs a port that no
// other one holds on any address, and that the kernel never hands out as a source or "any free"
// port meanwhile.
#include <QLockFile>

#include <memory>

// A port outside the kernel's ephemeral range that no other claim on this machine holds and that
// nothing listens on, held until the claim ends. Port() is 0 when there is none.
class TPortClaim {
public:
    TPortClaim();
    quint16 Port() const { return port_; }

private:
    quint16 port_ = 0;
    std::unique_ptr<QLockFile> lock_;
};

// This process's station port, claimed on first use and held until the process ends.
quint16 StationPort();
