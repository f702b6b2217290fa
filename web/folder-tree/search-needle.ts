/**
 * Whether a text, in lower case, contains the needle (itself in lower case), without lower-casing
 * the text: a search of the whole library then makes no new text per field. For a needle of plain
 * ASCII one case-blind regular expression answers the same, once it also takes the two letters
 * whose lower case holds an ASCII one: the Kelvin sign (k) and the dotted capital I (i followed by
 * a combining dot, so it can end the match only). Any other needle is answered by lower-casing.
 */
export function containsNeedle(needle: string): (text: string) => boolean {
  if (!/^[\x00-\x7f]*$/.test(needle)) return (text) => text.toLowerCase().includes(needle);
  let pattern = '';
  for (let i = 0; i < needle.length; i++) {
    const c = needle[i];
    if (c === 'k') pattern += '[k\\u212a]';
    else if (c === 'i' && i === needle.length - 1) pattern += '(?:i|\\u0130)';
    else pattern += /[\\^$.*+?()[\]{}|/-]/.test(c) ? `\\${c}` : c;
  }
  const re = new RegExp(pattern, 'i');
  return (text) => re.test(text);
}
