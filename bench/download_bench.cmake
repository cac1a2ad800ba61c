# The download benchmark talks to the simulated controller on loopback.
target_link_libraries(${stem} PRIVATE controller_sim)
# The job download's part assembles job files and drives a progress bar.
target_link_libraries(${stem} PRIVATE jobstream)
