#!/usr/bin/env python3
"""Checks the answer of t418-layer-filter against an exact model of the filter: the entity records
of the exchange file on layer LAYER of layer group GROUP, as read (numbers written again with 15
digits), in drawing order with the curves last; and every record of the answer written on that
group and layer.

Usage: layer_filter_oracle.py EXCHANGE_FILE ANSWER_FILE GROUP LAYER
"""
import sys

import model as m


def main():
    src, answer, group, layer = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    want = [r for r in m.records(src) if (r.group, r.layer) == (group, layer)]
    bad = m.compare(m.polylines_last(want), answer, "keeps", empty=True)
    for r in m.records(answer):
        if (r.group, r.layer) != (group, layer):
            bad = 1
            print(f"FAIL: {r.line()!r} written on group {r.group}, layer {r.layer}")
    return bad


sys.exit(main())
