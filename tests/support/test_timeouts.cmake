# The time limit of each test, so that a test that hangs fails within a minute or so rather than
# holding `make test` up: about four times the longest it has taken on a loaded 15-core machine
# (in either build), rounded up to ten seconds. Every test of a test program not named here has
# 30 s; every other script test the limit it was added with, or else 60 s. A row "PREFIX*" holds
# for every script test (tests/*.cmake and the ones added in tests/CMakeLists.txt) whose name
# begins with PREFIX; a test program's tests are named in full. A test that grows slower than its
# row allows fails with "Timeout": measure it (ctest prints each test's time) and give it a row.
set(GLIMMORA_TEST_PROGRAM_TIMEOUT 30)
set(GLIMMORA_SCRIPT_TEST_TIMEOUT 60)
set(GLIMMORA_TEST_TIMEOUTS
  # Test programs' tests (the longest time measured in seconds, then the limit).
  "FinerGrid.BoxAveragedFramesOfEveryPartStayCloseToThe320By240Frames|330"                # 81
  "FinerGrid.TheMiddleOfAWiderPictureIsThe4By3Picture|120"                                 # 30 at -j 15 (6 alone)
  "ShowPosition.EveryPositionReachedByFromOrAJumpBackShowsTheWholeRunsFrames|130"          # 31.5
  "ShowPosition.FromGivesTheWholeRunsFramesFromThatPointOn|120"                           # 29.1
  "ShowPosition.AJumpBackOnAFinerGridFastForwardsFromTheSnapshotBeforeIt|100"              # 23.6
  "TimelineRun.TheFinaleStopsAtPositionTwentyEightBeforeTheFadeIsBlack|90"                # 21.1
  "ShowPosition.AJumpWhilePausedShowsTheTargetAndStaysPaused|60"                          # 13.2
  "StalledDevice.ThePictureGoesOnAndASignalEndsTheRunWithinASecond|40"                    # 7.7
  "ShowDriver.EverySyncRowTakesEffectAtTheFrameItsReadReaches|40"                         # 7.0
  "DeviceStart.ALateOrStallingDevicePlaysFromTheHeardPosition|90"                          # 22.5
  "DeviceStart.AnOpenThatNeverReturnsHoldsNeitherThePictureNorTheEnd|50"                   # 11.3
  # Script tests.
  "resolution_digests_1920x1440_*|410"  # 102
  "resolution_digests_960x720_*|220"    # 55
  "resolution_digests_640x480_*|160"    # 39
  "resolution_digests_320x240_*|80"     # 19
  "resolution_digests_848x480_*|160"    # as 640x480
  "resolution_digests_424x240_*|80"     # as 320x240
  "resolution_digests_384x240_*|80"     # as 320x240
  "web_page|390"                        # 96
  "show_end_to_end|180"                 # 45
  "show_threads_capture|90"             # 22
  "window_viewer|120"                   # 23 at a load of 86 (14 in make test)
)
