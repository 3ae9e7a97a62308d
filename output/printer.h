// The standard printer. On Linux it is a print command that receives the print stream on its
// standard input: $QUILLNEST_PRINTER when set (run by /bin/sh -c, since the user wrote it as a
// command line), else `lp` when it is on PATH. The stream never reaches the command line.
//
// Printer holds one print job at a time and gives every failure of the device the printer-error
// question: a device that is not ready yet is retried silently up to PRINTER_RETRY_LIMIT times
// (a bounded wait of a few seconds; Esc cuts it short), a device that failed is asked about at
// once. Y starts the device again where the print stopped, N abandons the job and every later
// output of it is skipped.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cell_grid.h"

namespace qn {

class Console;

// With the print command's wait of 5 ms per try, three seconds of a printer that takes nothing.
inline constexpr int PRINTER_RETRY_LIMIT = 600;
inline constexpr int PRINTER_ABANDONED = -1;

inline constexpr std::string_view PRINTER_NOT_WORKING =
    "        PRINTER NOT WORKING!     Try again [Y]es or [N]o?";
inline constexpr std::string_view PRINTING_RETRY_BANNER =
    "                    PRINTING!       Press [Esc] to halt print!";

enum class DeviceResult { Done, NotReady, Failed };

// Where the print stream goes. A job is open(), any number of write()s, then close(); after a
// failure the Printer calls abort() and may start over with open().
class PrintDevice {
  public:
    virtual ~PrintDevice() = default;
    virtual DeviceResult open() = 0;
    // Sends from the front of `bytes`; `sent` is how many were taken, also when not all were.
    virtual DeviceResult write(std::string_view bytes, std::size_t& sent) = 0;
    // Ends the job; Failed when the printer did not take it, NotReady while it is still taking
    // it (close() is then called again, or abort()).
    virtual DeviceResult close() = 0;
    virtual void abort() = 0;
    // Of the bytes write() took, how many the printer has not read yet (they go with abort()).
    virtual std::size_t unread() const { return 0; }
};

// The print command, started anew for every job.
class PrintCommand : public PrintDevice {
  public:
    // `argv` is run without a shell; an empty one means there is no printer.
    explicit PrintCommand(std::vector<std::string> argv);
    ~PrintCommand() override;
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // The standard printer from the values of QUILLNEST_PRINTER and PATH (either may be null).
    static std::vector<std::string> standard_command(const char* quillnestPrinter,
                                                     const char* path);

    DeviceResult open() override;
    DeviceResult write(std::string_view bytes, std::size_t& sent) override;
    DeviceResult close() override;
    void abort() override;
    std::size_t unread() const override;

  private:
    bool childEnded();

    std::vector<std::string> argv_;
    int socket_ = -1;
    // The command's end of the stream, kept so that what it has not read can be counted.
    int commandEnd_ = -1;
    pid_t child_ = -1;
    int exitStatus_ = -1;  // once the command has ended and been reaped
};

class Printer {
  public:
    Printer(Console& console, PrintDevice& device);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Starts a job: PrinterState 0, the error question in force.
    void begin();
    // Sends the rest of the job and ends it; a job the printer did not take gets the question.
    void end();

    // Printer character output of the print-out: bytes 0-31 other than CR, LF and FF go as
    // blanks, bytes 128-255 (the letters of code page 437 beyond ASCII) in UTF-8. Nothing is
    // sent once the job is abandoned.
    void putChar(std::uint8_t c);
    void putString(std::string_view s);  // stops early once abandoned
    void endLine() { putString("\r\n"); }
    // Sends what is held back now, so that a printer that is not there is asked about at once.
    void sendNow() { drain(true); }
    void formFeed() { putChar('\f'); }

    // The print-screen service: the 25 rows as text lines (trailing blanks dropped, the PC
    // characters in UTF-8), as a job of its own.
    void printScreen(const CellGrid& grid);

    // PrinterState: the retries of the current output, or PRINTER_ABANDONED.
    int printerState() const { return state_; }
    bool abandoned() const { return state_ == PRINTER_ABANDONED; }

  private:
    void putRaw(std::string_view bytes);
    void drain(bool all);
    bool retryAfter(DeviceResult failure, bool restart);
    // Ends the device and puts back, in front of what is pending, the bytes to send again.
    void restartDevice(bool wholeJob);

    Console& console_;
    PrintDevice& device_;
    int state_ = 0;
    bool deviceOpen_ = false;
    std::string pending_;  // taken but not yet sent
    // Everything the current device has taken. A device that fails while it prints is started
    // again on what it had not read; one that took the whole job and refused it at the end has
    // printed nothing that can be counted on, so it gets the whole job again.
    std::string sentToDevice_;
};

}  // namespace qn
