#include "driver/job.h"

#include "driver/volfile.h"
#include "files/readset.h"
#include "files/slots.h"
#include "files/writmess.h"
#include "text/dateorder.h"

namespace teklind {

namespace {

// Memory that runs out here ends the run as it does anywhere else: the
// memory message, once the run has let go of what it held.
void reserve_tables(RequestTable& requests, SampleTable& samples) {
  requests.requests.reserve(MAXDATE);
  // Left uninitialised: a group's samples are written before they are read.
  samples.days.reset(new std::int32_t[MAXSAMP]);
  samples.seconds.reset(new std::int32_t[MAXSAMP]);
  samples.flows.reset(new double[MAXSAMP]);
}

// settings.fig must give the date order.
void read_settings() {
  std::int32_t bad_format = 0;
  const std::int32_t status = READ_SETTINGS(bad_format);
  if (status == SETTINGS_NOT_FOUND) {
    compose_message(
        {" A settings file (settings.fig) was not found in the ", "current directory."});
    error_end();
  }
  if (status == SETTINGS_READ_ERROR) {
    compose_message({" Error encountered while reading settings file settings.fig"});
    error_end();
  }
  if (bad_format != 0 || date_order == 0) {
    compose_message({" Cannot read date format from settings file ", "settings.fig"});
    error_end();
  }
}

}  // namespace

void compose_memory_message() {
  compose_message({" Cannot allocate sufficient memory to continue ", "execution."});
}

Job::Job(std::int32_t order) {
  reserve_tables(requests_, samples_);
  if (order != 0) {
    date_order = order;
  } else {
    read_settings();
  }
}

void Job::run(const Answers& answers) {
  read_dates_and_samples(answers.site_slot, answers.site_name, answers.dates_slot,
                         answers.dates_name, answers.factor, requests_, samples_, answers.download);
  write_volume_file(answers.volume_slot, requests_);
}

}  // namespace teklind
