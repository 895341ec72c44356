#include "graphics/audio/YRenderJob.h"

#include <exception>

#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "system/YLibraryState.h"

void YRenderJob::Run(YThreadPool&, YThreadPoolWorker&) {
  try {
    Paint();
  } catch (const YException& exception) {
    Error = exception.GetMessage();
    ErrorCode = exception.GetCode();
  } catch (const std::exception&) {
    Error = YString("Out of memory.");
    ErrorCode = 0;
  }
}

void PrepareRenderThreadPool() { YLibraryState::Get().GeneralPool.SetThreadCount(-1); }

void RunRenderJobs(YRenderJob* const* jobs, int32_t count, YBitmap& bitmap, bool markChanged) {
  YThreadPool& pool = YLibraryState::Get().GeneralPool;
  for (int32_t j = 0; j < count; ++j) {
    jobs[j]->Error = YString();
    jobs[j]->ErrorCode = 0;
  }
  for (int32_t j = 0; j < count; ++j) pool.QueueTask(jobs[j], 0, false);
  for (int32_t j = 0; j < count; ++j) jobs[j]->Wait(false);
  if (markChanged) bitmap.SetChanged();
  for (int32_t j = 0; j < count; ++j) {
    if (!jobs[j]->Error.IsEmpty()) ThrowException(jobs[j]->Error, jobs[j]->ErrorCode);
  }
}
