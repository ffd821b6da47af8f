// Presses a control as a member of the window that form returns.
void speakTime() { form<shell::Form3>().uhrdatum->press(); }
