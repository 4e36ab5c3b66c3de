// Clang thread-safety annotations, a mutex they understand and the two locks
// taken on it. Other compilers see plain code. The test run checks the
// annotations with clang's -Wthread-safety.
//
// State behind a Mutex is marked QT_GUARDED_BY(mutex); functions that expect
// the caller to hold it are marked QT_REQUIRES(mutex).
#pragma once

#include <mutex>

#if defined(__clang__)
#define QT_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define QT_THREAD_ANNOTATION(x)
#endif

#define QT_CAPABILITY(name) QT_THREAD_ANNOTATION(capability(name))
#define QT_SCOPED_CAPABILITY QT_THREAD_ANNOTATION(scoped_lockable)
#define QT_GUARDED_BY(m) QT_THREAD_ANNOTATION(guarded_by(m))
#define QT_PT_GUARDED_BY(m) QT_THREAD_ANNOTATION(pt_guarded_by(m))
#define QT_REQUIRES(...) QT_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define QT_EXCLUDES(...) QT_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define QT_ACQUIRE(...) QT_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define QT_RELEASE(...) QT_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define QT_RETURN_CAPABILITY(x) QT_THREAD_ANNOTATION(lock_returned(x))
#define QT_NO_THREAD_SAFETY_ANALYSIS QT_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace qt {

class QT_CAPABILITY("mutex") Mutex {
 public:
  void lock() QT_ACQUIRE() { mutex_.lock(); }
  void unlock() QT_RELEASE() { mutex_.unlock(); }

 private:
  friend class UniqueLock;
  std::mutex mutex_;
};

// Holds the mutex for its scope.
class QT_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) QT_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() QT_RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// Holds the mutex for its scope, may let go of it and take it again, and
// lends itself to a std::condition_variable (whose waits give the mutex up
// only while they sleep, which the analysis need not see).
class QT_SCOPED_CAPABILITY UniqueLock {
 public:
  explicit UniqueLock(Mutex& mutex) QT_ACQUIRE(mutex) : lock_(mutex.mutex_) {}
  ~UniqueLock() QT_RELEASE() {}
  UniqueLock(const UniqueLock&) = delete;
  UniqueLock& operator=(const UniqueLock&) = delete;

  void lock() QT_ACQUIRE() { lock_.lock(); }
  void unlock() QT_RELEASE() { lock_.unlock(); }

  // For condition_variable::wait and its kin.
  std::unique_lock<std::mutex>& native() { return lock_; }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace qt
