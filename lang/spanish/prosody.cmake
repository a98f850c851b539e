# The prosody stage walks the nodes with the frame-track back end's feature scans.
target_link_libraries(vlmr_lang_es PUBLIC vlmr_tracks)
