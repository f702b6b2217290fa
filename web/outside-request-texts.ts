// Every text of the outside-request path.

/** The failure of a request refused because its service sent it elsewhere. */
export const REDIRECT_REFUSED = 'The service answered with a redirect, which is not followed';
