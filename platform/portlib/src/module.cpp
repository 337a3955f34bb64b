// NQMFPL.DLL: the port library's entry points (from pf_portlib) as a module.
// It needs no attach work: the channel is taken by mfplResvPortH.
