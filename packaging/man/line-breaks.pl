#!/usr/bin/perl
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# Japanese text has no spaces, and groff breaks lines only at spaces: this
# marks a break point (\:, which prints nothing) after each Japanese
# character, except before the punctuation that never starts a line. The
# page's source stays as it reads; examples (.nf to .fi) are left alone.
# usage: line-breaks.pl < page > page-with-breaks
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my $japanese = qr/[\p{Han}\p{Hiragana}\p{Katakana}ー〜～、。」）]/;
my $no_start = qr/[、。」）ーァィゥェォッャュョぁぃぅぇぉっゃゅょ]/;
my $literal = 0;
while (my $line = <STDIN>) {
  $literal = 1 if $line =~ /^\.nf\b/;
  $literal = 0 if $line =~ /^\.fi\b/;
  $line =~ s/($japanese)(?=[^\s\\]|\\[^:])(?!$no_start)/$1\\:/g unless $literal || $line =~ /^\.(TH|\\")/;
  print $line;
}
