#!/bin/sh
# Runs a test program in a mount namespace of its own, so that a disk it mounts (SmallDisk.h) goes with
# it however it ends: as root in a mount namespace alone, otherwise in a user namespace of its own as
# well. Where the system gives neither, the program runs as it is and its small-disk tests skip. The
# program learns the namespace it was started from, to tell it from its own.
TARVOLIN_OUTER_MOUNT_NAMESPACE=$(readlink /proc/self/ns/mnt)
export TARVOLIN_OUTER_MOUNT_NAMESPACE
if unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private "$@"
elif unshare --map-root-user --mount --propagation private true 2>/dev/null; then
    exec unshare --map-root-user --mount --propagation private "$@"
fi
exec "$@"
