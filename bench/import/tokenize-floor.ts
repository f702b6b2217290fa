// The floor: visit every tag and text run once and do nothing else.
export function tokenizeOnly(text: string): number {
  let tags = 0;
  let texts = 0;
  let at = 0;
  while (at < text.length) {
    const open = text.indexOf('<', at);
    if (open === -1) break;
    if (open > at) texts++;
    const close = text.indexOf('>', open + 1);
    if (close === -1) break;
    tags++;
    at = close + 1;
  }
  return tags + texts;
}
