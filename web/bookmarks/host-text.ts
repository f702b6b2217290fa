/** The host line of a card: the parsed host without its first "www.", or the whole address when it does not parse. */
export function hostText(url: string): string {
  try {
    return new URL(url).hostname.replace('www.', '');
  } catch {
    return url;
  }
}
