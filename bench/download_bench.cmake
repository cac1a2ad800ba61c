# The download benchmark talks to the simulated controller on loopback.
target_link_libraries(${stem} PRIVATE controller_sim)
