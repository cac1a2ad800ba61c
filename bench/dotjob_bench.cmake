# The dot-matrix job and the controller file list: the machine screens'
# library and the simulated controller.
target_link_libraries(dotjob_bench PRIVATE machine controller_sim usbport_testing)
