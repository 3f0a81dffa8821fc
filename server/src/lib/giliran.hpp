// Operations take turns on the one connection. A plain mutex hands the
// connection from one request's thread to the next by waking the next
// thread, and on a virtual machine that wake-up often takes longer than the
// operation itself: with several clients the connection then sits idle most
// of the time. Here the thread that holds the connection also runs the
// operations that queued up meanwhile, one after another, and only wakes
// their threads to send the replies, which they do while it goes on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace kestrova {

class GiliranDb {
 public:
  // `kunci` guards the connection; others may still take it directly (a
  // backup, a restore): the turns wait for them as for anyone.
  explicit GiliranDb(std::mutex& kunci) : kunci_(kunci) {}
  GiliranDb(const GiliranDb&) = delete;
  GiliranDb& operator=(const GiliranDb&) = delete;

  // Runs `kerja` with the connection's lock held, on this thread or on the
  // thread whose turn it is, and returns when it has run. An exception
  // thrown by `kerja` comes out here, on the caller's thread.
  void jalankan(const std::function<void()>& kerja);

  // How many operations wait for the turn now (tests line them up with it).
  std::size_t menunggu_sekarang();

  // How many operations one thread runs before it passes the turn on, so
  // that its own reply is not held back for long.
  static constexpr std::size_t BATAS_BERUNTUN = 16;

 private:
  struct Tugas {
    const std::function<void()>* kerja;
    std::condition_variable cv;
    bool selesai = false;
    bool giliran = false;  // handed the turn: run the queue from here
    std::exception_ptr galat;
  };
  void jalani(Tugas& t);
  // With `antre_` locked: the turn goes to the oldest waiting task, or
  // nobody holds it.
  void serahkan();

  std::mutex& kunci_;
  std::mutex antre_kunci_;
  std::deque<Tugas*> antre_;
  bool ada_giliran_ = false;  // some thread holds the turn
};

}  // namespace kestrova
