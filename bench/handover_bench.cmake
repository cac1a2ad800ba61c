# The hand-over benchmark uses the senders' library.
target_link_libraries(${stem} PRIVATE addins)
